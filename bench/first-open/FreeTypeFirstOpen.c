/* FreeType's counterpart of kivrel_first_open: the library started, the face
   opened and one glyph loaded unscaled, in a fresh process; prints the
   microseconds. Usage: freetype_first_open <font> [face] [glyph]. */

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_us(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s <font> [face] [glyph]\n", argv[0]);
        return 2;
    }
    const long face_index = argc > 2 ? atol(argv[2]) : 0;
    const unsigned glyph = argc > 3 ? (unsigned)atol(argv[3]) : 0;
    const double start = now_us();
    FT_Library library = NULL;
    FT_Face face = NULL;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], face_index, &face) != 0) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    const double spent = now_us() - start;
    printf("%.1f %u\n", spent, glyph);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
