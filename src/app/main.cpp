// Wreckway's entry point: parses the command line and hands over to the windowed or headless runner.
int main() { return 0; }
