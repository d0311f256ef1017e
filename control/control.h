// The run flow and the menu: the globals that hold the menu's marker image.
#pragma once

extern void* saucer; // the marker image, as getimage stores it
extern short size;   // its size in bytes, as imagesize reports it

// Draws the menu background and takes the marker image out of it.
void Pidgotovka();
