// The MP4 encoder's module, which the program opens only when an MP4 is asked for: the one
// symbol it looks up there, and the functions that symbol hands back. Plain C, so that
// nothing but these passes between the program and a module built apart from it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// How a call ended.
enum npp_mp4_status { npp_mp4_ok = 0, npp_mp4_failed = 1, npp_mp4_out_of_memory = 2 };

// The room a reason is written into, its ending zero included.
#define NPP_MP4_REASON_SIZE 256

// One file's encoder.
struct npp_mp4_encoder;

struct npp_mp4_functions {
    // An encoder of 640 x 480 pictures shown scale times as large, each pixel a block, with
    // band_rows more below them (an even number; 0: none) for a band at the frames' own size.
    // Null, with the status and the reason, when it cannot be had.
    struct npp_mp4_encoder* (*start)(int scale, int band_rows, int* status, char* reason);
    // The picture (640 x 480, 0xRRGGBB, row by row) as a frame from at_ms on, each later than
    // the one before, with the band below it (band_rows rows of 640 x scale, 0xRRGGBB; null
    // when there are none).
    int (*put)(struct npp_mp4_encoder* encoder, const uint32_t* picture, const uint32_t* band,
               int64_t at_ms, char* reason);
    // The last frame lasting until end_ms, the file complete: its bytes, the encoder's own
    // until it is ended.
    int (*close)(struct npp_mp4_encoder* encoder, int64_t end_ms, const unsigned char** bytes,
                 size_t* size, char* reason);
    // The encoder ended, closed or not.
    void (*end)(struct npp_mp4_encoder* encoder);
};

// The entry point. Its name carries the version of these functions, so that a program and a
// module of different versions never call each other.
#define NPP_MP4_ENTRY "npp_mp4_functions_2"
const struct npp_mp4_functions* npp_mp4_functions_2(void);

#ifdef __cplusplus
}
#endif
