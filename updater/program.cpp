// Program entry of QuvUpdate, the update manager.
int main() { return 0; }
