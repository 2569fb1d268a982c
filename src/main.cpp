#include "startup.h"

int main(int argc, char** argv) { return vantelor::run(argc, argv); }
