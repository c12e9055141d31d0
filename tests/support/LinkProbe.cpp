// A program that links one library whole with only the libraries it names: it builds only when
// every object of that library finds what it uses on its own floor and below.
int main() { return 0; }
