#include <cstdio>

int main()
{
    std::puts("AzureZRM2: okno programu nie jest jeszcze zbudowane (w przygotowaniu).");
    return 0;
}
