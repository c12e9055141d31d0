/* A Flash renderer for the tests, offering both plug-in entry points of the editor.
 *
 * Its "movies" are plain movie headers followed by "GCTR", a u8 count n and n grey levels:
 * frame i is a picture of the header's size in grey level i. The frame source hands the
 * pictures out one after the other; the converter writes frame i as a 24-bit BMP file.
 * With GC_SWF_TEST_NO_CONVERTER set, the converter cannot be had. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Turns small made-up movie files into single-colour pictures through two C interfaces, both fed
   by read_movie. The frame source parses in OpenSWF, returns picture 0 there, goes on with
   GetNextImage until NULL and frees its pixels in CloseSWF; its state is static, so one movie can
   be open at a time. The converter keeps its state in an object from conv_create and needs the
   input path, then prepare, then a frame index before it saves. The image struct and the function
   table cross the plug-in boundary, so their layouts must match the caller's. */
typedef struct {
    int32_t width, height, stride;
    const uint8_t* bgra;
} GcSwfImage;

/* n is read from a single byte, so it is at most 255 and its levels always fit the array. */
typedef struct {
    int w, h, n;
    uint8_t levels[256];
} Movie;

/* Returns 1 for a usable movie and 0 otherwise. Only the first 4096 bytes are read, so the marker
   and its levels must lie within them. */
static int read_movie(const char* path, Movie* m)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    uint8_t b[4096];
    size_t len = fread(b, 1, sizeof b, f);
    fclose(f);
    /* 30 bytes are more than the bit reader needs: 5 + 4 * 17 = 73 bits end in the tenth byte
       after offset 8. "FWS" marks an uncompressed movie. */
    if (len < 30 || memcmp(b, "FWS", 3) != 0)
        return 0;
    /* The fixtures' RECT: 5 bits 17, then four 17-bit fields. */
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | b[8 + i];
    uint32_t acc[4];
    int pos = 5;
    const uint8_t* r = b + 8;
    for (int k = 0; k < 4; ++k) {
        uint32_t v = 0;
        /* Bits are taken from the most significant end of each byte. The first field starts at pos
           5, which is byte 0 shifted right by 2. */
        for (int i = 0; i < 17; ++i, ++pos)
            v = (v << 1) | ((r[pos >> 3] >> (7 - (pos & 7))) & 1u);
        acc[k] = v;
    }
    (void)bits;
    /* The four fields are xmin, xmax, ymin and ymax in twips, 20 to a pixel, so an xmax of 600
       gives a width of 30. The minima are taken as 0. */
    m->w = (int)(acc[1] / 20);
    m->h = (int)(acc[3] / 20);
    /* The search starts behind the 8 bytes of signature, version and length. The bound keeps the
       count byte after the marker inside what was read. */
    for (size_t i = 8; i + 5 <= len; ++i)
        if (memcmp(b + i, "GCTR", 4) == 0) {
            m->n = b[i + 4];
            /* Refuses a count that promises more levels than were read. A count of 0 passes, and
               picture(0) then gives NULL. */
            if (i + 5 + (size_t)m->n > len)
                return 0;
            memcpy(m->levels, b + i + 5, (size_t)m->n);
            return m->w > 0 && m->h > 0;
        }
    return 0;
}

/* ---- frame source ---- */

static Movie g_movie;
/* Index of the picture that the next GetNextImage call returns. */
static int g_next;
static uint8_t* g_pixels;
static GcSwfImage g_image;

/* One buffer serves the frame source: each new picture frees the one before, so the caller must be
   done with an image before asking for the next. Past the last frame it returns NULL and leaves
   the last picture in place. */
static const GcSwfImage* picture(int i)
{
    if (i >= g_movie.n)
        return NULL;
    free(g_pixels);
    g_pixels = malloc((size_t)g_movie.w * (size_t)g_movie.h * 4);
    for (int p = 0; p < g_movie.w * g_movie.h; ++p) {
        uint8_t* px = g_pixels + 4 * p;
        px[0] = px[1] = px[2] = g_movie.levels[i];
        px[3] = 255;
    }
    g_image.width = g_movie.w;
    g_image.height = g_movie.h;
    /* Rows are packed without padding, 4 bytes a pixel, so a width of 30 gives 120. */
    g_image.stride = 4 * g_movie.w;
    g_image.bgra = g_pixels;
    return &g_image;
}

const GcSwfImage* OpenSWF(const char* path, void* reserved, int32_t* frames, int32_t* w, int32_t* h)
{
    (void)reserved;
    if (!read_movie(path, &g_movie))
        return NULL;
    *frames = g_movie.n;
    *w = g_movie.w;
    *h = g_movie.h;
    /* Picture 0 is handed out by this call itself, so the next one is 1. */
    g_next = 1;
    return picture(0);
}

const GcSwfImage* GetNextImage(void) { return picture(g_next++); }

void CloseSWF(void)
{
    free(g_pixels);
    /* Cleared so that a second close, or the free in picture after a reopening, gets NULL, on
       which free does nothing. */
    g_pixels = NULL;
}

/* ---- converter ---- */

typedef struct {
    Movie movie;
    char path[4096];
    int index;
} Converter;

/* Zeroed memory gives a frame count of 0, so conv_save refuses any index until a prepare has
   succeeded. */
static void* conv_create(void) { return calloc(1, sizeof(Converter)); }
static void conv_destroy(void* s) { free(s); }
/* Copies the path, cut at 4095 characters, so the caller's string need not outlive the call. */
static void conv_input(void* s, const char* p) { snprintf(((Converter*)s)->path, sizeof ((Converter*)s)->path, "%s", p); }
static void conv_prop(void* s, int32_t v) { (void)s; (void)v; }
static void conv_w(void* s, int32_t v) { (void)s; (void)v; }
static void conv_h(void* s, int32_t v) { (void)s; (void)v; }
static int conv_prepare(void* s) { return read_movie(((Converter*)s)->path, &((Converter*)s)->movie); }
static int32_t conv_count(void* s) { return ((Converter*)s)->movie.n; }
static void conv_index(void* s, int32_t i) { ((Converter*)s)->index = i; }
/* Nothing is drawn ahead; conv_save builds the picture from the grey level. */
static int conv_render(void* s) { (void)s; return 1; }
/* Writes the low byte first, as BMP requires, whatever the byte order of the machine. */
static void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t)(v >> (8 * i));
}
static int conv_save(void* s, const char* path)
{
    Converter* c = s;
    if (c->index < 0 || c->index >= c->movie.n)
        return 0;
    /* BMP rows are padded to a multiple of 4 bytes: a width of 30 needs 90 bytes and gets 92. */
    const int w = c->movie.w, h = c->movie.h, stride = (3 * w + 3) & ~3;
    uint8_t head[54] = {'B', 'M'};
    /* Header plus padded rows, so 30 x 20 gives 54 + 92 * 20 = 1894. */
    put32(head + 2, (uint32_t)(54 + stride * h));
    put32(head + 10, 54);
    put32(head + 14, 40);
    put32(head + 18, (uint32_t)w);
    put32(head + 22, (uint32_t)h);
    head[26] = 1;
    head[28] = 24;
    put32(head + 34, (uint32_t)(stride * h));
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    fwrite(head, 1, sizeof head, f);
    uint8_t* row = calloc((size_t)stride, 1);
    /* Only the pixel bytes get the grey level; the padding keeps the zeros from calloc. */
    memset(row, c->movie.levels[c->index], (size_t)(3 * w));
    for (int y = 0; y < h; ++y)
        fwrite(row, 1, (size_t)stride, f);
    free(row);
    fclose(f);
    return 1;
}
static int conv_finish(void* s) { (void)s; return 1; }

/* g_api fills this table by position, so the order here and the order there must change together,
   along with the caller's. */
typedef struct {
    void* (*create)(void);
    void (*destroy)(void*);
    void (*setInputFile)(void*, const char*);
    void (*setProperty202)(void*, int32_t);
    void (*setWidth)(void*, int32_t);
    void (*setHeight)(void*, int32_t);
    int (*prepare)(void*);
    int32_t (*getFrameCount)(void*);
    void (*setFrameIndex)(void*, int32_t);
    int (*renderFrame)(void*);
    int (*saveToFile)(void*, const char*);
    int (*finish)(void*);
} GcSwfConverterApi;

static const GcSwfConverterApi g_api = {conv_create, conv_destroy, conv_input,   conv_prop,   conv_w,    conv_h,
                                        conv_prepare, conv_count,  conv_index,   conv_render, conv_save, conv_finish};

/* The variable is read on each call, so a test can switch the converter off while the library
   stays loaded. */
const GcSwfConverterApi* GcSwfConverter(void) { return getenv("GC_SWF_TEST_NO_CONVERTER") ? NULL : &g_api; }
