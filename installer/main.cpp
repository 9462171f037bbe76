// placo: the installer.
int main() { return 0; }
