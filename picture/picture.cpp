// Reading a 16-colour BMP file and drawing it, bottom row first, one pixel at a time: nothing
// of the picture is held in memory but the byte just read.
#include "picture.h"

#include "bmp_colors.h"
#include "platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The BMP file header and the start of the information header, read as one record.
#pragma pack(push, 1)
struct bmpinfo {
    std::int8_t h1, h2;
    std::uint32_t size;
    std::uint32_t reserved;
    std::uint32_t offset;
    std::uint32_t b;
    std::uint32_t width;
    std::uint32_t height;
    std::uint16_t plans;
    std::uint16_t bpp;
};
#pragma pack(pop)
static_assert(sizeof(bmpinfo) == 30, "the header record is 30 bytes");

// The largest picture drawn: what goes beyond it is left out.
static const long limit = 32767;

// Why a picture cannot be drawn as it should, for the person who runs the program: "-1" and
// "-2" on the screen may be drawn over by the picture itself.
static void report(const char* name, const char* why)
{
    fprintf(stderr, "npp-mnemo: %s: %s\n", name, why);
}

// Seeks in f. A seek clears the stream's end-of-file mark, so whether a read had met the end
// is kept in *ended first.
static void seek(FILE* f, long n, int whence, bool* ended)
{
    if (feof(f)) *ended = true;
    fseek(f, n, whence);
}

// Passes over n bytes that cannot reach the screen: a few are read through the stream's
// buffer, many are sought past.
static void pass(FILE* f, long n, bool* ended)
{
    if (n > 4096)
        seek(f, n, SEEK_CUR, ended);
    else
        while (n-- > 0) fgetc(f);
}

// Says how many whole rows of nb bytes from offset the file holds, when that is fewer than
// the height: the rows past its end were drawn white. Rows of no bytes are never cut short.
static void report_cut(FILE* f, const char* name, long offset, long nb, long height)
{
    long size, rows;
    char why[80];

    if (nb == 0 || fseek(f, 0, SEEK_END) != 0 || (size = ftell(f)) < 0) return;
    rows = size <= offset ? 0 : (size - offset) / nb;
    if (rows >= height) return;
    snprintf(why, sizeof why, "ends after %ld of %ld rows", rows, height);
    report(name, why);
}

static void picture(const char* name, int x0, int y0)
{
    FILE* f;
    bmpinfo info;
    // cppcheck-suppress variableScope ; the original declares its locals first, C style
    int x, y, np;
    // cppcheck-suppress variableScope ; the same
    long i, j, nb, width, height;
    unsigned char b, bh, bl;
    bool ended = false; // a read met the end of the file

    f = fopen(name, "rb");
    if (f == NULL) {
        report(name, strerror(errno));
        printf("-1");
        return;
    }
    if (fread(&info, sizeof info, 1, f) != 1) {
        report(name, "shorter than a BMP header (30 bytes): nothing drawn");
        fclose(f);
        return;
    }
    if (info.bpp != 4) {
        char why[80];
        snprintf(why, sizeof why, "%u bits per pixel, drawn as 4-bit data", unsigned(info.bpp));
        report(name, why);
        printf("-2");
    }
    width = info.width < limit ? long(info.width) : limit;
    height = info.height < limit ? long(info.height) : limit;
    y = y0 + int(height);
    nb = 4 * ((width + 7) / 8);
    seek(f, long(info.offset), SEEK_SET, &ended);
    i = 0;
    // Rows below the screen are passed over, and above it the picture is done.
    if (y >= 480) {
        i = y - 479 < height ? y - 479 : height;
        y -= int(i);
        pass(f, i * nb, &ended);
    }
    for (; i < height && y >= 0; i++, y--) {
        np = 0;
        x = x0;
        j = 0;
        if (x0 < 0) { // bytes whose two pixels both lie left of the screen are passed over
            j = -long(x0) / 2 < nb ? -long(x0) / 2 : nb;
            np = 2 * j < width ? int(2 * j) : int(width);
            x = x0 + np;
            pass(f, j, &ended);
        }
        for (; j < nb; j++) {
            if (np >= width || x >= 640) { // the rest of the row is not drawn
                pass(f, nb - j, &ended);
                break;
            }
            b = (unsigned char)fgetc(f);
            // cppcheck-suppress knownConditionTrueFalse ; the original tests it again, as written
            if (np < width) {
                bh = b >> 4;
                putpixel(x, y, color[bh]);
                x++;
                np++;
            }
            if (np < width) {
                bl = b & 15;
                putpixel(x, y, color[bl]);
                x++;
                np++;
            }
        }
    }
    if (ended || feof(f)) report_cut(f, name, long(info.offset), nb, height);
    fclose(f);
}

void draw1(int x0, int y0)
{
    picture("191.bmp", x0, y0);
}

void draw(int x0, int y0)
{
    picture("58.bmp", x0, y0);
}
