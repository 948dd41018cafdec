// The entry point of the link checks of cmake/zorvane_layer.cmake: it links one layer's whole
// library against the layers below it; it is built, never run.
int main() {
    return 0;
}
