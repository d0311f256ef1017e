// The BMP colour order: the screen colour number of each 4-bit pixel value of a BMP file.
#pragma once

// The screen's colour numbers have red in bit 2 and blue in bit 0; a BMP's pixel values the
// other way round.
static const unsigned char color[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
