// Prindle: the program entry.
#include "app/Main.h"

int main(int argc, char** argv) { return RunPrindle(argc, argv); }
