// The flows of the plant: short dashes lit in white or red travel along the diagram's pipes and
// are put back in light green; in the steam generator a pair of lines descends. A waiting key
// is looked for before each pass only, so a pass always runs to its end.
#include "animation.h"

#include "platform.h"

#include <initializer_list>

struct seg {
    int x1, y1, x2, y2;
};

// One step of a run: the segments lit, the wait, the segments put back in the pipes' colour.
static void step(int c, unsigned d, std::initializer_list<seg> s)
{
    setcolor(c);
    for (const seg& l : s) line(l.x1, l.y1, l.x2, l.y2);
    delay(d);
    setcolor(10);
    for (const seg& l : s) line(l.x1, l.y1, l.x2, l.y2);
}

static void pass()
{
    int i, k;

    for (i = 266; i > 151; i -= 10) step(15, 150, {{144, i, 144, i - 10}});
    for (i = 139; i > 52; i -= 10) step(15, 150, {{i, 145, i - 10, 145}});
    for (i = 145; i <= 256; i += 10)
        step(15, 150, {{100, i, 100, i + 10}, {72, i, 72, i + 10}, {48, i, 48, i + 10}});
    for (i = 256; i > 79; i -= 10)
        step(4, 150, {{91, i, 91, i + 10}, {65, i, 65, i + 10}, {40, i, 40, i + 10}});
    for (i = 40; i <= 220; i += 10) step(4, 150, {{i, 78, i + 10, 78}});
    for (i = 220; i > 185; i -= 10) step(15, 150, {{i, 136, i + 10, 136}});
    for (i = 56; i > 31; i -= 5) step(4, 150, {{236, i, 236, i - 5}});
    for (i = 236; i < 350; i += 10) step(4, 150, {{i, 29, i + 10, 29}});
    for (i = 31; i < 75; i += 5) step(4, 150, {{358, i, 358, i + 5}});

    // The sweep: the lower line runs down the steam generator four times, the upper one ten
    // rows behind it; they are erased in black, not put back.
    k = 0;
    i = 0;
    while (k < 4) {
        setcolor(10);
        if (i > 10) line(359, i + 65, 417, i + 65);
        line(359, i + 75, 417, i + 75);
        delay(50);
        setcolor(0);
        line(359, i + 75, 417, i + 75);
        if (i > 10) line(359, i + 65, 417, i + 65);
        if (i > 58) {
            i = 0;
            k++;
        }
        i++;
    }

    for (i = 138; i < 190; i += 5) step(4, 100, {{418, i, 418, i + 5}});
    for (i = 265; i < 310; i += 5) step(15, 100, {{420, i, 420, i + 5}});
    for (i = 420; i > 330; i -= 10) step(15, 150, {{i, 310, i - 10, 310}});
    for (i = 285; i > 255; i -= 10) step(15, 150, {{i, 309, i - 10, 309}});
    for (i = 309; i > 160; i -= 10) step(15, 100, {{252, i, 252, i - 10}});
    for (i = 138; i < 275; i += 10) step(15, 150, {{191, i, 191, i + 10}});
    for (i = 191; i > 165; i -= 5) step(15, 100, {{i, 285, i - 5, 285}});
}

void flow()
{
    while (!kbhit()) pass();
}
