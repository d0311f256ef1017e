// The two pictures of the program, drawn pixel by pixel from their BMP files.
#pragma once

void draw1(int x0, int y0); // the diagram, 191.bmp
void draw(int x0, int y0);  // the menu background, 58.bmp
