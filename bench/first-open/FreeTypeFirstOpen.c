/* FreeType's counterpart of kivrel_first_open: the library started, the face
   opened and one glyph loaded unscaled, in a fresh process; prints the
   microseconds and the glyph. With "all" it then loads every glyph of the
   face unscaled and prints the microseconds of that too. With "memory" it
   prints after the open what the process holds more than before it: the
   heap's bytes, and the kB of anonymous and of file-backed resident pages.
   Usage: freetype_first_open <font> [face] [glyph] [all|memory]. */

#include <ft2build.h>
#include FT_FREETYPE_H

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* The value in kB of a field of /proc/self/status ("RssAnon:"); 0 when absent. */
static long status_kb(const char* field)
{
    char line[256];
    long value = 0;
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, field, strlen(field)) == 0) {
            value = atol(line + strlen(field));
            break;
        }
    }
    fclose(status);
    return value;
}

static size_t heap_in_use(void)
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s <font> [face] [glyph] [all]\n", argv[0]);
        return 2;
    }
    const long face_index = argc > 2 ? atol(argv[2]) : 0;
    const unsigned glyph = argc > 3 ? (unsigned)atol(argv[3]) : 0;
    const int load_all = argc > 4 && strcmp(argv[4], "all") == 0;
    const int memory = argc > 4 && strcmp(argv[4], "memory") == 0;
    const size_t heap_before = heap_in_use();
    const long anon_before = status_kb("RssAnon:");
    const long file_before = status_kb("RssFile:");
    const double start = now_us();
    FT_Library library = NULL;
    FT_Face face = NULL;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], face_index, &face) != 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    const double spent = now_us() - start;
    if (memory) {
        printf("%.1f %u %zu %ld %ld\n", spent, glyph, heap_in_use() - heap_before, status_kb("RssAnon:") - anon_before,
               status_kb("RssFile:") - file_before);
    } else if (!load_all) {
        printf("%.1f %u\n", spent, glyph);
    } else {
        const double load_start = now_us();
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
            FT_Load_Glyph(face, (FT_UInt)g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        printf("%.1f %u %.1f\n", spent, glyph, now_us() - load_start);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
