// The web display's side in the browser: the canvas it draws into, the one wait and what wakes
// it (a deadline, an animation frame, a key), the page's keys, the page's own clock for the
// tests, the program's standard output on its way to the emulated console, and at the end of
// the run the module let go, so that a page that runs it again and again keeps one run alone.
//
// The page creates the module with: canvas (the canvas to draw into), ownClock (start on the
// page's own clock, for the tests), quick (a key typed during the animation ends its pass at
// once; nppDisplay.setQuick changes it during the run), onExit (the run has ended).
//
// Whenever the canvas changes, the canvas has an "npp-screen" event whose detail tells what the
// screen is: mode ('text' or 'graphics'), picture (the name of the picture the program last
// read, '' before any), ended (the program has returned from main), and pixel(x, y), the colour
// shown at x, y as 0xRRGGBB, for the event's listeners to look at while it is dispatched (it
// reads this run's memory, which nothing may keep once the run has ended).

Module.nppDisplay = (() => {
  // A timer's callback that sets the next timer nests it, and from five deep the browser holds
  // timers of less than 4 ms back to 4 ms; the program's waits follow one another from their
  // callbacks. A short timer is therefore set from a message, which starts afresh.
  const channel = new MessageChannel();
  const hops = [];
  channel.port1.onmessage = () => hops.shift()();
  const hop = (f) => {
    hops.push(f);
    channel.port2.postMessage(0);
  };

  let ctx = null, image = null, pending = null, halted = null;
  const display = {
    ownClock: !!Module.ownClock,
    stopMs: 0,    // the page's own clock: where the program halts next
    halts: 0,     // how many times it has halted, for the tests to wait on
    haltedAt: -1, // the clock of the halt in hand, -1 while running
    haltWaiters: [],
    overshoot: { count: 0, totalMs: 0 }, // how late the deadlines were met, for the figures

    open(width, height) {
      const canvas = Module.canvas;
      canvas.width = width;
      canvas.height = height;
      ctx = canvas.getContext('2d');
      image = null;
    },

    // Puts the rectangle x, y, w, h of the screen's pixels (RGBA at rgba in the module's
    // memory, width x height) into the canvas. The ImageData lies over the memory itself.
    put(rgba, width, height, x, y, w, h) {
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
          image.width !== width || image.height !== height)
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                              width, height);
      ctx.putImageData(image, 0, 0, x, y, w, h);
    },

    screen(text, picture, ended) {
      const shown = image;
      const pixel = (x, y) => {
        if (!shown || x < 0 || y < 0 || x >= shown.width || y >= shown.height) return 0;
        const at = (Math.floor(y) * shown.width + Math.floor(x)) * 4, d = shown.data;
        return d[at] << 16 | d[at + 1] << 8 | d[at + 2];
      };
      Module.canvas.dispatchEvent(new CustomEvent('npp-screen', {
        detail: { mode: text ? 'text' : 'graphics', picture, ended: !!ended, pixel },
      }));
    },

    wait(deadlineMs, frameMs, forKey) {
      return new Promise((resolve) => {
        let timer = 0, frameTimer = 0, frame = 0, done = false;
        const finish = (why) => {
          if (done) return;
          done = true;
          clearTimeout(timer);
          clearTimeout(frameTimer);
          cancelAnimationFrame(frame);
          pending = null;
          resolve(why);
        };
        // A deadline met already (the program's clock counts whole microseconds) needs no timer.
        if (deadlineMs >= 0 && performance.now() >= deadlineMs) {
          finish(1);
          return;
        }
        if (deadlineMs >= 0) {
          // Timers may end a little early: then look again, to the end.
          const arm = () => {
            timer = setTimeout(() => {
              if (done) return;
              const late = performance.now() - deadlineMs;
              if (late >= 0) {
                display.overshoot.count++;
                display.overshoot.totalMs += late;
                finish(1);
              } else {
                hop(() => { if (!done) arm(); });
              }
            }, Math.max(0, deadlineMs - performance.now()));
          };
          arm();
        }
        if (frameMs >= 0) {
          // The program resumes in the frame's own callback, so that what it puts into the
          // canvas is in that frame.
          const askFrame = () => { frame = requestAnimationFrame(() => finish(2)); };
          const left = frameMs - performance.now();
          if (left <= 0) askFrame();
          else frameTimer = setTimeout(askFrame, left);
        }
        pending = { forKey, finish };
      });
    },

    halt(clockMs, forKey) {
      return new Promise((resolve) => {
        display.haltedAt = clockMs;
        display.halts++;
        const h = {
          forKey,
          resume(why) {
            if (halted !== h) return;
            halted = null;
            display.haltedAt = -1;
            resolve(why);
          },
        };
        halted = h;
        for (const w of display.haltWaiters.splice(0)) w(clockMs);
      });
    },

    // The run has ended. A port that listens is kept by the browser, and with its listener all
    // that the listener's closure reaches: this whole module and its memory.
    end() {
      channel.port1.onmessage = null;
      channel.port1.close();
      channel.port2.close();
    },

    // A keydown event of the page: true when the program takes the key.
    key(event) {
      // Keys typed while the page is still starting, and those of an input method, are not
      // the program's.
      if (!runtimeInitialized || event.isComposing) return false;
      const text = _npp_web_key_text();
      stringToUTF8(event.key, text, 40);
      stringToUTF8(event.code, text + 40, 40);
      const taken = _npp_web_key(event.ctrlKey, event.altKey, event.shiftKey, event.metaKey) !== 0;
      if (taken && pending && pending.forKey) {
        const p = pending;
        p.finish(3);
      }
      if (taken && halted && halted.forKey) {
        const h = halted;
        h.resume(3);
      }
      return taken;
    },

    // The page's Quick box, changed during the run.
    setQuick(on) {
      Module.quick = on;
      if (runtimeInitialized) _npp_web_quick(on ? 1 : 0);
    },
  };

  // The tests' hold on the page's own clock.
  if (display.ownClock)
    Module.nppClock = {
      // Lets the program's clock run on to ms and resolves with the clock where it halts next.
      runTo(ms) {
        display.stopMs = ms;
        const next = display.afterHalt(display.halts);
        if (halted) {
          const h = halted;
          hop(() => h.resume(4));
        }
        return next;
      },
      halts: () => display.halts,
      haltedAt: () => display.haltedAt,
      // Resolves with the clock of the first halt after the n-th.
      afterHalt: (n) => display.afterHalt(n),
    };
  display.afterHalt = (n) => new Promise((resolve) => {
    if (display.halts > n) resolve(display.haltedAt);
    else display.haltWaiters.push(resolve);
  });
  return display;
})();

// The program's standard output, byte by byte, unbuffered and undecoded, to the emulated
// console; what the console hands on to the host terminal (before the screen is open) comes
// back here as UTF-8 and goes to the browser's console, a line at a time.
(() => {
  let inside = false;
  let line = [];
  Module.stdout = (byte) => {
    if (!inside) {
      inside = true;
      try {
        _npp_web_standard_output(byte);
      } finally {
        inside = false;
      }
      return;
    }
    if (byte === 10) {
      console.log(new TextDecoder().decode(new Uint8Array(line)));
      line = [];
    } else {
      line.push(byte);
    }
  };
})();

// Whatever ends the run, the runtime's exit lets go of what would keep the module alive; its list
// of what to do at the exit is there once the runtime is. (The embedded files are put in place
// before, by a step of their own.)
Module.preRun = [].concat(Module.preRun || [], () => addOnExit(() => Module.nppDisplay.end()));

// The runtime calls exit when main returns at once; this main returns only after it has slept,
// and then nothing tells the runtime. Once main has gone to sleep, its return ends the run as
// a return from main does: the atexit functions, then the page's onExit.
Module.postRun = [() => {
  if (!Asyncify.currData) return;
  const quietly = (f) => {
    try {
      f();
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  };
  Asyncify.whenDone().then((status) => quietly(() => exit(status)), (e) => quietly(() => { throw e; }));
}];
