# Sourced by scripts/run, scripts/test and scripts/bench: configures a build
# tree the way the project's own commands build, so that the three share
# build/gcc without one's settings rebuilding another's objects.
#   configure_tree DIR COMPILER [cmake arguments...]
# -g1: line tables are all a failure's backtrace or a sanitizer's report
# needs, at a fraction of the disk of full debug information. Warnings are
# errors here whatever the build type.
configure_tree() {
  local dir=$1 compiler=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DVELMORA_WERROR=ON "$@"
}
