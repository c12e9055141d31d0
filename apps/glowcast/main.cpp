/*
 * Passes the arguments straight to GlowcastMain, whose result becomes the exit code.
 */
#include "editor/app/GlowcastMain.h"

int main(int argc, char** argv) { return GlowcastMain(argc, argv); }
