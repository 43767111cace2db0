// Program entry of QuvShell, the developer console.
int main() { return 0; }
