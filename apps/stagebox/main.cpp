#include <cstdio>

int main(int, char**)
{
    std::fprintf(stderr, "stagebox: this player template carries no effect.\n");
    return 0;
}
