// The problem package that --install writes into: its folder as the judge
// named it, and what the package already says of its validation.
#pragma once

#include <string>

namespace adapter {

// `given`, the PACKAGE_DIR argument, with each run of slashes made one and
// no slash at its end (but "/" itself), so that the paths made from it have
// no doubled slash; false with `why` set when it is empty or names no folder.
bool package_folder(const std::string& given, std::string& folder, std::string& why);

// `relative` below the package folder.
std::string in_package(const std::string& folder, const std::string& relative);

// The top-level "validation:" of the package's problem.yaml ("default" when
// it says none); empty when the package has no problem.yaml.
std::string problem_yaml_validation(const std::string& folder);

// Warns on standard error when problem.yaml's validation is not the one a
// Kattis validator of this mode needs: "custom" for pass-fail, "custom score"
// for scoring. problemtools gives a judge error for every verdict otherwise.
void warn_of_problem_yaml(const std::string& folder, bool scoring);

}  // namespace adapter
