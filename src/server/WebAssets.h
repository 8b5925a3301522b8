// The viewer's page and its script, compiled in from web/ (the build bundles them).
#pragma once

#include <string_view>

namespace server::web {

extern const std::string_view kPage;    // index.html; "%TOKEN%" stands for the access token
extern const std::string_view kScript;  // app.js, the bundle of web/src

}  // namespace server::web
