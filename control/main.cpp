// The program's entry and the whole run: graphics start-up and its failure path, the title
// page, the menu with its three items, and the end of the run.
#include "control.h"

#include "animation.h"
#include "picture.h"
#include "platform.h"
#include "screens.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    hostinit(argc, argv);

    int gdriver, gmode, errorcode;
    int q, STEP, X, y;
    signed char c;

    STEP = 100;
    // cppcheck-suppress unreadVariable ; the original sets q here, as it was written
    q = 1;
    gdriver = 0;
    initgraph(&gdriver, &gmode, "");
    errorcode = graphresult();
    if (errorcode != 0) {
        printf("Помилка графiчного режиму типу:%s\n"_866, grapherrormsg(errorcode));
        printf("%s", "Натиснiть будь-яку клавiшу для виходу"_866);
        getch();
        exit(1);
    }

    title();
    setgraphmode(getgraphmode());

    for (;;) {
        // The menu, prepared afresh at every entry: item 1 selected.
        q = 1;
        X = 140;
        y = 110;
        Pidgotovka();
        setfillstyle(1, 7);
        setcolor(2);
        bar3d(225, 125, 377, 170, 0, 0);
        outtextxy(230, 145, "  Показ завдання"_866);
        bar3d(225, 225, 377, 270, 0, 0);
        outtextxy(226, 245, " Позначення чисел"_866);
        bar3d(225, 325, 377, 370, 0, 0);
        outtextxy(285, 349, "exit");

        for (;;) {
            putimage(X + 240, y, saucer, 1);
            putimage(X, y, saucer, 1);
            c = (signed char)getch();
            putimage(X + 240, y, saucer, 1);
            putimage(X, y, saucer, 1);
            if (c == 13) {
                if (q == 3) goto end;
                if (q == 2) help();
                if (q == 1) {
                    draw1(5, -2);
                    flow();
                }
                break;
            }
            if (c == 72) {
                y -= STEP;
                q--;
                if (y == 10) {
                    y = 310;
                    q = 3;
                }
            }
            if (c == 80) {
                y += STEP;
                q++;
                if (y == 410) {
                    y = 110;
                    q = 1;
                }
            }
            if (c == 27) goto end;
        }
    }

end:
    free(saucer);
    closegraph();
    return 0;
}
