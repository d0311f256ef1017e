// The title page: the cover sheet of the course work. Console output carries the words in the
// colour last set; standard output places them with blanks, tabs and line breaks.
#include "screens.h"

#include "platform.h"

#include <cstdio>

// Switches to text mode, prints the sheet from top to bottom and waits for a key; unlike help() it
// returns with the screen still in text mode.
void title()
{
    restorecrtmode();
    clrscr();
    textmode(2);
    textcolor(7);
    cprintf("%s", "                     Мiнiстерство освiти i науки України"_866);
    printf("\n");
    cprintf("%s", "               Ясенiвський державний технiчний унiверситет"_866);
    printf("\n");
    cprintf("%s", "                     Кафедра електротехнiки i автоматики"_866);
    printf("\n\n\n\n\n");
    // 132 is 128 + 4: colour 4 with the blink bit set, in force until textcolor(7) below.
    textcolor(132);
    printf("                                ");
    cprintf("%s", "КУРСОВА РОБОТА"_866);
    printf("\n");
    textcolor(7);
    printf("\t\t");
    cprintf("%s", " з курсу:\"Програмування та алгоритмiчнi мови\""_866);
    printf("\n");
    printf("\t\t");
    cprintf("%s", "  на тему:\"выдображення мнемосхеми та"_866);
    printf("\n");
    printf("\t\t\t ");
    cprintf("%s", " технологычного процесу атомноъ електричноъ "_866);
    printf("\n");
    printf("\t\t\t ");
    cprintf("%s", " станцыъ з водяним реакторм "_866);
    printf("\n\n\n\n\n\n");
    textcolor(2);
    // Six tab stops of 8 start these three lines at column 48, counting from 0.
    printf("\t\t\t\t\t\t");
    cprintf("%s", "Виконав студент першого курсу"_866);
    printf("\n");
    printf("\t\t\t\t\t\t");
    cprintf("%s", "групи ПКСА-3"_866);
    printf("\n");
    printf("\t\t\t\t\t\t");
    cprintf("%s", "Вербун Олег"_866);
    printf("\n\n\n\n");
    printf("\t\t\t          ");
    textcolor(58);
    cprintf("%s", "ЯСЕНЬ-2002"_866);
    textcolor(130);
    // This is the 24th line break, so the prompt lands on the last of the 25 rows; one more above
    // would scroll the ministry's line away.
    printf("\n\t\t\t");
    cprintf("%s", "  натиснiть будь-яку клавiшу"_866);
    getch();
}
