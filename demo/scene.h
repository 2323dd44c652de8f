#pragma once
// The solar system: its objects, built once by initScene() after the window
// and the two main shader programs exist, and drawn once per frame.

class Matrix4;
class Mesh;
class Music;
class ParticleSystem;
class ShaderProgram;

extern ShaderProgram* minimalProgram; // lit, normal- and specular-mapped bodies
extern ShaderProgram* nolightProgram; // sky and sun
extern Matrix4* projection;
extern Matrix4* view;
extern float* lightDir;               // 3 floats; also the sun's position

extern Mesh *sun, *mercury, *venus, *earth, *mars, *jupiter, *saturn, *saturnRing, *uranus,
    *neptune, *pluto, *skySphere, *phobos, *deimos;
extern ParticleSystem* particles;
extern Music* music;

void initScene();
// Keeps the viewport and the projection in step with the window's size.
void checkResize();
void drawFrame();
