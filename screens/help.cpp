// The legend page: what the numbers 1 to 9 on the diagram stand for. It leaves graphics mode
// for text, waits for a key and goes back to graphics mode itself.
#include "screens.h"

#include "platform.h"

#include <cstdio>

void help()
{
    restorecrtmode();
    clrscr();
    textmode(2);
    textcolor(3);
    cprintf("%s", "  1-турбына "_866);
    printf("\n");
    cprintf("%s", "  2-генератор "_866);
    printf("\n");
    cprintf("%s", "  3-конденсатор "_866);
    printf("\n");
    cprintf("%s", "  4-конденсат "_866);
    printf("\n");
    cprintf("%s", "  5-живлячий насос"_866);
    printf("\n");
    cprintf("%s", "  6-циркуляцыйний насос "_866);
    printf("\n");
    cprintf("%s", "  7-реактор "_866);
    printf("\n");
    cprintf("%s", "  8-працюючы канали "_866);
    printf("\n");
    cprintf("%s", "  9-парогенератор "_866);
    printf("\n");
    textcolor(131);
    printf("\n\t\t\t");
    cprintf("%s", "  натиснiть будь-яку клавiшу"_866);
    getch();
    setgraphmode(getgraphmode());
}
