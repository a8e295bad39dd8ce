#include <cstdio>

int main() {
    std::puts("{\"version\": \"1.2.0\"}");
    return 0;
}
