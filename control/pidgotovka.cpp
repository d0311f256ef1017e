// The menu's preparation: the background picture, and the marker image cut out of it.
#include "control.h"

#include "picture.h"
#include "platform.h"

#include <cstdlib>

void* saucer;
short size;

void Pidgotovka()
{
    draw(0, -2);
    free(saucer);
    // The size is kept in a 16-bit int, as the original kept it; the marker's 1,896 bytes fit.
    size = imagesize(140, 100, 200, 160); // NOLINT(bugprone-narrowing-conversions)
    saucer = malloc(size);
    // Without a buffer the menu goes on without its markers.
    if (saucer != NULL) {
        getimage(140, 100, 200, 160, saucer);
        putimage(140, 100, saucer, 1);
    }
}
