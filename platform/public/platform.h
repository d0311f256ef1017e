// What the program may ask of the machine: the graphics library, the text console, the keyboard
// and the timer of the DOS PC it was written for, emulated on a 640 x 480, 16-colour VGA.
#pragma once

#include "cp866.h"

// The port's own start: reads the command line (display, scripted keys), and ends the process
// on --help or a bad option. Call first thing in main.
void hostinit(int argc, char** argv);

// Graphics.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
char* grapherrormsg(int errorcode);
void restorecrtmode();
int getgraphmode();
void setgraphmode(int mode);
void closegraph();
void setcolor(int color);
void setfillstyle(int pattern, int color);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void outtextxy(int x, int y, const char* textstring);
void putpixel(int x, int y, int color);
void line(int x1, int y1, int x2, int y2);
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// putimage operations.
enum { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

// Text console. Standard output (printf and the rest of stdio on stdout) shares its cursor.
void textmode(int newmode);
void clrscr();
void textcolor(int newcolor);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Keyboard and timer.
int getch();
int kbhit();
void delay(unsigned milliseconds);
