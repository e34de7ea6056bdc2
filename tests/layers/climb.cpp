// A source of one layer that includes a header of a layer it must not see.
// Built only by the layer tests, which expect the build to stop at CLIMB:
// that OWN was found first shows that the include root, and nothing else,
// refused it.
#include OWN
#include CLIMB
