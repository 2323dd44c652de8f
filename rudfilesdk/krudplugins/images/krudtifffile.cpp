/*
 * Holds what the TIFF writers share: a writer sets the layout tags once, before its first row, and
 * then sends its rows one at a time.
 */
#include "rudfilesdk/krudplugins/images/internal/krudtifffile.h"

namespace rudsdk_20102 {

void KRudSetTiffLayout(TIFF* tiff, int width, int height, int samples, int rowsPerStrip)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // RGB and YCbCr account for three samples, so a fourth has to be declared as an extra one;
    // associated alpha means the colours are already multiplied by it.
    if (samples == 4) {
        const uint16_t alpha[] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
    }
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

bool KRudWriteTiffRow(TIFF* tiff, void* row, int index)
{
    // libtiff returns -1 for a failed row; the last argument, the sample plane, has no effect on
    // contiguous data.
    if (TIFFWriteScanline(tiff, row, static_cast<uint32_t>(index), 0) >= 0)
        return true;
    TIFFError("WriteFile", "failure in WriteScanline\n");
    return false;
}

}  // namespace rudsdk_20102
