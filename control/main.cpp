// The program's entry: graphics start-up and its failure path, then the run, and its end.
#include "control.h"

#include "platform.h"

#include <cstdio>
#include <cstdlib>

void* saucer;
short size;

int main(int argc, char** argv) {
    hostinit(argc, argv);

    int gdriver, gmode, errorcode;
    int q, STEP;

    STEP = 100;
    q = 1;
    gdriver = 0;
    (void)q;
    (void)STEP;
    initgraph(&gdriver, &gmode, "");
    errorcode = graphresult();
    if (errorcode != 0) {
        printf("Помилка графiчного режиму типу:%s\n"_866, grapherrormsg(errorcode));
        printf("%s", "Натиснiть будь-яку клавiшу для виходу"_866);
        getch();
        exit(1);
    }

    free(saucer);
    closegraph();
    return 0;
}
