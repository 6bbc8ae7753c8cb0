#include <cstdio>

// Until the application object exists the executable only reports its version.
int main()
{
    std::printf("Vexil %s\n", VEXIL_VERSION);
    return 0;
}
