#pragma once
// Reader of the TGA images the demo uses as textures: uncompressed (type 2)
// and run-length encoded (type 10) true-colour, and run-length encoded grey
// (type 11), at 8, 24 or 32 bits per pixel.

// Reads `path` into a new pixel block of width x height x bits / 8 bytes,
// rows in file order, bytes in red, green, blue(, alpha) order, and reports
// the matching OpenGL pixel format (GL_ALPHA, GL_RGB or GL_RGBA). On success
// the caller owns the block (array delete). On failure the reason is written
// to the error stream, false is returned and `pixels` is left as it was.
bool readTga(const char* path, unsigned short* width, unsigned short* height, int* format,
             unsigned char** pixels);

// Exchanges bytes 0 and 2 of every pixel; 4 bytes a pixel for GL_RGBA,
// 3 for any other format.
void swapRedBlue(unsigned char* pixels, unsigned short width, unsigned short height,
                 int format);
