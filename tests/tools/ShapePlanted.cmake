# Writes the tree the shape check must refuse: one function and one class
# just past the limits (101 lines, 61 members), each beside one just inside
# them, braces in comments, strings and initialisers that must not be read as
# bodies, and a listed function that is gone. Written at configure time, not
# kept in the source tree, where its rows of look-alike lines would count as
# repeated code.
function(velmora_plant_shape_tree dir)
  set(src "// Planted for the shape check's test.\n#include <string>\n\nnamespace sim {\n\n")
  string(APPEND src "struct Wide {\n")
  foreach(i RANGE 60)
    string(APPEND src "  int Field${i} = ${i};\n")
  endforeach()
  string(APPEND src "  int Sum() const { return Field0 + Field1; }\n};\n\n")
  string(APPEND src "class Inside {\n public:\n  Inside() : _a{1}, _b(2) {}\n  int Get() const;\n\n private:\n")
  foreach(i RANGE 59)
    string(APPEND src "  int _m${i} = 0;\n")
  endforeach()
  string(APPEND src "};\n\n")
  # A function of `lines` lines from its signature to its closing brace.
  foreach(pair "Long;101" "JustInside;100")
    list(GET pair 0 name)
    list(GET pair 1 lines)
    string(APPEND src "int ${name}(int x) {\n  // a brace in a comment: {\n  const std::string s = \"}{\";\n"
                      "  auto f = [](int y) { return y + 1; };\n")
    math(EXPR last "${lines} - 7")
    foreach(i RANGE ${last})
      string(APPEND src "  x = f(x) + ${i};\n")
    endforeach()
    string(APPEND src "  return x + static_cast<int>(s.size());\n}\n\n")
  endforeach()
  string(APPEND src "}  // namespace sim\n")
  file(WRITE "${dir}/sim/core/Planted.cpp" "${src}")
  file(WRITE "${dir}/tools/shape_exceptions.txt"
       "# A function split long ago, still listed.\nfunction sim/core/Gone.cpp Gone\n")
endfunction()
