#pragma once
// The painters of the demo's textures. Each fills the images of one body or
// one effect, in the order its catalogue entry lists the files; the images
// arrive allocated at the entry's sizes.

#include <vector>

namespace assetgen {

struct Image;

using Painter = void (*)(std::vector<Image>& images);

// Bodies: colour map first, then bump map, then specular map where the body
// has them.
void paintSun(std::vector<Image>& images);
void paintMercury(std::vector<Image>& images);
void paintVenus(std::vector<Image>& images);
void paintEarth(std::vector<Image>& images);
void paintMars(std::vector<Image>& images);
void paintJupiter(std::vector<Image>& images);
void paintSaturn(std::vector<Image>& images);
void paintUranus(std::vector<Image>& images);
void paintNeptune(std::vector<Image>& images);
void paintPluto(std::vector<Image>& images);
void paintDeimos(std::vector<Image>& images);
void paintPhobos(std::vector<Image>& images);

// Everything else: the star field of the sky sphere, Saturn's ring seen from
// above (alpha is the ring's density), the soft round particle sprite, and
// the fallback test pattern.
void paintStarField(std::vector<Image>& images);
void paintRing(std::vector<Image>& images);
void paintParticleSprite(std::vector<Image>& images);
void paintTestPattern(std::vector<Image>& images);

} // namespace assetgen
