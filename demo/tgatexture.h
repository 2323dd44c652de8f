#pragma once
// Texture uploads from the demo's TGA files.

// Fills level 0 of the bound GL_TEXTURE_2D from the TGA file at `path`, in
// the format the reader reports. 8-bit images become RGBA texels that are
// black with the value in alpha, as a core context has no alpha-only format.
// False, with nothing uploaded, when the file cannot be read (the reader has
// said why on the error stream).
bool uploadTgaTexture(const char* path);
