#include "app/CVOVazeApp.h"

int main(int argc, char** argv) {
    CVOVazeApp app(argc, argv);
    return app.InitInstance();
}
