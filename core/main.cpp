// korvane: the courier office's forms program.
int main() { return 0; }
