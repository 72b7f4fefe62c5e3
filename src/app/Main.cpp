#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    std::puts("starcut");
    return 0;
}
