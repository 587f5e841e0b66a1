#include <cstdio>
int main() { std::puts("inkguard"); return 0; }
