#include "portal/app/portal_main.h"

int main(int argc, char** argv) {
    return zentrova::portal::runPortal(argc, argv);
}
