// The web display's side in the browser: the canvas it draws into, the one wait and what wakes
// it (a deadline, a present due, a key), the page's keys, the page's own clock for the tests,
// the program's standard output on its way to the emulated console, and at the end of the run
// the module let go, so that a page that runs it again and again keeps one run alone.
//
// The page creates the module with: canvas (the canvas to draw into), ownClock (start on the
// page's own clock, for the tests), quick (a key typed during the animation ends its pass at
// once; nppDisplay.setQuick changes it during the run), onExit (the run has ended). It tells
// the display where the picture is shown (nppDisplay.place), types its own keys
// (nppDisplay.type: the touch keys, the Pause button) and hands on a click on the picture
// (nppDisplay.click), whose place on the screen nppDisplay.onScreen gives.
//
// The canvas has an "npp-screen" event whose detail tells which of the program's screens it
// shows, as the platform tells them apart (platform/video/shown_screen.h): screen ('starting',
// 'title', 'menu', 'diagram', 'legend' or 'ended'), chosen (on the menu, the item its marker
// is beside, 1 to 3; else 0), words (what it shows as text: a text page's rows, the menu's
// items; shown_screen::words) and stretch (on the diagram, the number of the flows' stretch under
// way, 1 to 17, in the order of the page's captions, platform/video/flow_stretch.h; else 0). It
// comes when that changes. Its "npp-key-waits" event's detail tells whether a key typed has
// waited a second or more to be read (waits): the animation reads keys only between its passes.
// Its "npp-paused" event's detail tells whether the machine is paused (paused), at the key that
// pauses it (the Pause key, nppDisplay.type('Pause')) and at the key that ends the pause.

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

  // The screen at its own size (640 x 480, or 720 x 400 in text mode) is kept here, in the
  // page's memory: what is saved of it, and what the page's canvas is drawn from. Where the
  // place the page shows it in has fewer than three device pixels to a pixel of the screen, the
  // canvas holds it at a whole multiple of its size in each direction, each pixel a block of
  // nx x ny, the smallest multiple that covers the place; the browser's smooth scaling then takes
  // it down to the place. So no column or row is doubled at random, and at a whole scale the
  // canvas is shown pixel for pixel. With three or more, the canvas is the screen at its own size
  // and the browser blows it up pixel by pixel: a pixel of the screen a device pixel wider than
  // the next is then too little to see, and a larger canvas would only cost memory and time.
  let pixels = null;  // the screen, RGBA words, width x height
  let blocked = null; // an ImageData as large as the canvas, where blocks are laid out to put
  let blockedWords = null; // its pixels, as RGBA words
  let view = null, pending = null, halted = null;
  let placeWidth = 0, placeHeight = 0; // where the page shows the picture, in device pixels
  const blocks = (size, place) => Math.min(8, Math.max(1, Math.ceil(place / size)));
  const sharpEnough = 3; // device pixels to a pixel of the screen, from which it is not blocked

  // The screen's rectangle x, y, w, h into the canvas, as blocks. (No destructuring in this
  // file: the optimizer of emscripten 3.1 drops such declarations.)
  const show = (x, y, w, h) => {
    const width = display.width, nx = display.nx, ny = display.ny;
    const out = blockedWords, pitch = blocked.width;
    for (let row = y; row < y + h; ++row) {
      const from = row * width, first = row * ny * pitch;
      for (let col = x, at = first + x * nx; col < x + w; ++col)
        for (let k = 0, p = pixels[from + col]; k < nx; ++k) out[at++] = p;
      for (let k = 1; k < ny; ++k)
        out.copyWithin(first + k * pitch + x * nx, first + x * nx, first + (x + w) * nx);
    }
    view.putImageData(blocked, 0, 0, x * nx, y * ny, w * nx, h * ny);
  };

  // The page's canvas at the block scale for the place, the screen drawn into it whole when the
  // scale is new or when told to redraw (a new screen); the canvas shows the screen already at
  // the scale it has. Only a new scale sizes it anew.
  const fitCanvas = (redraw) => {
    if (!pixels) return;
    const canvas = Module.canvas;
    const large = Math.min(placeWidth / display.width, placeHeight / display.height) >= sharpEnough;
    display.nx = large ? 1 : blocks(display.width, placeWidth);
    display.ny = large ? 1 : blocks(display.height, placeHeight);
    canvas.style.imageRendering = large ? 'pixelated' : '';
    const width = display.width * display.nx, height = display.height * display.ny;
    // Desynchronized: the browser shows what is put without a frame of the whole page, which
    // is most of what a turn of the cursor costs. Opaque: there is nothing behind it to mix.
    if (!view) view = canvas.getContext('2d', { desynchronized: true, alpha: false });
    const sized = canvas.width === width && canvas.height === height;
    const laid = blocked && blocked.width === width && blocked.height === height;
    if (sized && laid && !redraw) return;
    if (!sized) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!laid) {
      blocked = new ImageData(width, height);
      blockedWords = new Uint32Array(blocked.data.buffer);
    }
    show(0, 0, display.width, display.height);
  };

  const display = {
    ownClock: !!Module.ownClock,
    stopMs: 0,    // the page's own clock: where the program halts next
    halts: 0,     // how many times it has halted, for the tests to wait on
    haltedAt: -1, // the clock of the halt in hand, -1 while running
    haltWaiters: [],
    overshoot: { count: 0, totalMs: 0 }, // how late the deadlines were met, for the figures
    width: 0, height: 0, // the screen's size in its own pixels, 0 until it opens
    text: false,         // the screen is in text mode
    nx: 1, ny: 1,        // the block the page's canvas shows each of them as
    pausedNow: false,    // the machine is paused, as last told

    open(width, height, text) {
      pixels = new Uint32Array(width * height).fill(0xff000000); // opaque black
      display.width = width;
      display.height = height;
      display.text = text;
      fitCanvas(true);
    },

    // The page's place for the picture, in device pixels: it has changed.
    place(width, height) {
      if (width === placeWidth && height === placeHeight) return;
      placeWidth = width;
      placeHeight = height;
      fitCanvas(false);
    },

    // Puts the rectangle x, y, w, h of the screen's pixels (RGBA at rgba in the module's
    // memory, width x height) into the screen and the page's canvas.
    put(rgba, width, height, x, y, w, h) {
      const from = new Uint32Array(HEAPU8.buffer, rgba, width * height);
      for (let row = y; row < y + h; ++row)
        pixels.set(from.subarray(row * width + x, row * width + x + w), row * width + x);
      show(x, y, w, h);
    },

    // The screen as a PNG, at its own size: resolves with a Blob, or null before it opens.
    shot() {
      if (!pixels) return Promise.resolve(null);
      const canvas = document.createElement('canvas');
      canvas.width = display.width;
      canvas.height = display.height;
      canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(pixels.buffer), display.width, display.height), 0, 0);
      return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    },

    screen(name, chosen, words, stretch) {
      const detail = { screen: name, chosen, words: words ? words.split('\n').slice(0, -1) : [], stretch };
      Module.canvas.dispatchEvent(new CustomEvent('npp-screen', { detail }));
    },

    paused(on) {
      display.pausedNow = on;
      Module.canvas.dispatchEvent(new CustomEvent('npp-paused', { detail: { paused: on } }));
    },

    keyWaits(waits) {
      Module.canvas.dispatchEvent(new CustomEvent('npp-key-waits', { detail: { waits } }));
    },

    // Resolves at the program's deadline, at the moment a present is due (the canvas shows
    // what is put into it at once, with no animation frame to wait for), or at a key (when
    // forKey), whichever comes first. A negative moment is none.
    wait(deadlineMs, presentMs, forKey) {
      return new Promise((resolve) => {
        let timer = 0, done = false;
        const finish = () => {
          if (done) return;
          done = true;
          clearTimeout(timer);
          pending = null;
          resolve();
        };
        pending = { forKey, finish };
        const deadline = deadlineMs >= 0 && (presentMs < 0 || deadlineMs <= presentMs);
        const at = deadline ? deadlineMs : presentMs;
        if (at < 0) return;
        // A moment met already (the program's clock counts whole microseconds) needs no timer.
        if (performance.now() >= at) {
          finish();
          return;
        }
        // Timers may end a little early (the browser drops the delay's fraction of a
        // millisecond): then look again, to the end. A present may as well be a little late,
        // and its timer is set to the next whole millisecond.
        const delay = deadline ? () => Math.max(0, at - performance.now())
                               : () => Math.max(0, Math.ceil(at - performance.now()));
        const arm = () => {
          timer = setTimeout(() => {
            if (done) return;
            const late = performance.now() - at;
            if (late < 0) {
              hop(() => { if (!done) arm(); });
              return;
            }
            if (deadline) {
              display.overshoot.count++;
              display.overshoot.totalMs += late;
            }
            finish();
          }, delay());
        };
        arm();
      });
    },

    halt(clockMs, forKey) {
      return new Promise((resolve) => {
        display.haltedAt = clockMs;
        display.halts++;
        const h = {
          forKey,
          resume() {
            if (halted !== h) return;
            halted = null;
            display.haltedAt = -1;
            resolve();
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
      // The PC's Pause key does not repeat, the browser's does: held, it would pause and go on
      // by turns. Its repeats are kept from the browser and from the program.
      if (event.repeat && event.code === 'Pause') return true;
      const text = _npp_web_key_text();
      stringToUTF8(event.key, text, 40);
      stringToUTF8(event.code, text + 40, 40);
      return display.taken(() => _npp_web_key(event.ctrlKey, event.altKey, event.shiftKey,
                                              event.metaKey) !== 0);
    },

    // Hands a key to the program by typed(), true when it takes it: a wait for a key then
    // ends, and any wait when the key pauses the machine or ends its pause, so that the
    // program holds, or goes on, at once.
    taken(typed) {
      const was = display.pausedNow;
      if (!typed()) return false;
      const turned = display.pausedNow !== was;
      if (pending && (pending.forKey || turned)) pending.finish();
      if (halted && (halted.forKey || turned)) halted.resume();
      return true;
    },

    // One of the page's own keys (its touch keys), by its key name: typed as the keyboard's
    // key of that name is. True when the program takes it.
    type(key) {
      return display.key({ key, code: key, ctrlKey: false, altKey: false, shiftKey: false,
                           metaKey: false, isComposing: false });
    },

    // Where a pointer event's clientX, clientY is on the screen, in its own pixels, or null
    // off the picture: the canvas's box as laid out, less its border, the picture filling the
    // rest. The canvas holds the screen at a whole multiple of its size: the screen's own size
    // is the display's, which is open.
    onScreen(e) {
      const canvas = Module.canvas;
      if (!display.width || !canvas.offsetWidth || !canvas.offsetHeight) return null;
      const box = canvas.getBoundingClientRect();
      const sx = box.width / canvas.offsetWidth, sy = box.height / canvas.offsetHeight;
      const left = box.left + canvas.clientLeft * sx, top = box.top + canvas.clientTop * sy;
      const width = canvas.clientWidth * sx, height = canvas.clientHeight * sy;
      const x = (e.clientX - left) * display.width / width;
      const y = (e.clientY - top) * display.height / height;
      return x >= 0 && y >= 0 && x < display.width && y < display.height ? { x, y } : null;
    },

    // A click (a tap) at the place of the screen that onScreen gave: what it types on the
    // screen shown (a text page's Enter, a menu item's keys). True when it typed any.
    click(at) {
      if (!runtimeInitialized || !at) return false;
      return display.taken(() => _npp_web_click(Math.floor(at.x), Math.floor(at.y)) !== 0);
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
          hop(() => h.resume());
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
