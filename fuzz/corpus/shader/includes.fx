// main
#include "a.fxh"
#include <b.fxh>
float4 main() : COLOR { return 0; }
