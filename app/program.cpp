// Program entry of QUV: prepares the global resources and runs the main procedure.
int main() { return 0; }
