// The entry of the test programs; test_realinput has its own, which starts its X server first.
int quvTestMain(int argc, char** argv);

int main(int argc, char** argv) {
  return quvTestMain(argc, argv);
}
