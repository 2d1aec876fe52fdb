#include <cstdio>

int main() {
    std::puts("zirvel");
    return 0;
}
