#ifndef RUDFILESDK_FORMATS_3DS_FTK_3DSBGND_H
#define RUDFILESDK_FORMATS_3DS_FTK_3DSBGND_H

// The background of a 3DS file as one record.
//
// A file keeps three backgrounds side by side in MDATA: a bitmap
// (BIT_MAP), a solid colour (SOLID_BGND) and a vertical gradient of three
// colours (V_GRADIENT), and says with one "use" chunk which of them
// applies. A put writes all three, in float colours, and leaves exactly
// the use chunk of the record's active background.
//
// Records come from InitBackground3ds and go back through
// ReleaseBackground3ds; a record owns its bitmap name. Failures go to the
// error stack (3dserr.h) as for the mesh settings (3dsmset.h).

#include "rudfilesdk/formats/3ds/ftk/chunkdata3ds.h"
#include "rudfilesdk/formats/3ds/ftk/dbase3ds.h"

namespace rudsdk_20102 {

enum BackgroundType3ds : int32_t {
    eBGND3DS_NONE = 0,
    eBGND3DS_SOLID = 1,      // USE_SOLID_BGND
    eBGND3DS_GRADIENT = 2,   // USE_V_GRADIENT
    eBGND3DS_BITMAP = 3      // USE_BIT_MAP
};

struct Background3ds {
    char* mBitmapName;              // BIT_MAP; owned, or null
    ColorF3ds mSolidColor;          // SOLID_BGND; black
    float mGradientMidpoint;        // V_GRADIENT; 0.5
    ColorF3ds mGradientColors[3];   // V_GRADIENT's colours in chunk order; black
    BackgroundType3ds mActive;      // none
};

// Makes the record when the slot is empty, then sets the defaults (a
// bitmap name the record held is freed).
void InitBackground3ds(Background3ds** background);
// Frees the bitmap name and the record and empties the slot; an empty slot
// is left alone.
void ReleaseBackground3ds(Background3ds** background);
// Fills the record, made or reset to the defaults first, from the
// database's MDATA; without MDATA the record is left as it is. A linear
// colour replaces the colour before it. A BIT_MAP without text gives "".
void GetBackground3ds(Database3ds* database, Background3ds** background);
// Replaces or adds the three backgrounds in MDATA, made when missing, and
// replaces every use chunk there by one for the active background (none
// for eBGND3DS_NONE).
void PutBackground3ds(Database3ds* database, const Background3ds* background);

}  // namespace rudsdk_20102

#endif  // RUDFILESDK_FORMATS_3DS_FTK_3DSBGND_H
