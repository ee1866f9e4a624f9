#include <cstdio>

int main() {
    std::puts("tolvar");
    return 0;
}
