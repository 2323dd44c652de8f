# Which SDK headers are internal: those in an internal/ folder, whose first
# comment line says so ("// Internal ..."). The build installs the others
# as the SDK's public headers, and the include check (RudCheckIncludes.cmake)
# keeps them from including internal ones and the folder and the comment
# in agreement.

# rud_header_is_internal(<header> <out-var>)
function(rud_header_is_internal header out)
  if(header MATCHES "/internal/[^/]+$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# rud_header_says_internal(<header> <out-var>): its first comment line
# begins with "// Internal".
function(rud_header_says_internal header out)
  file(STRINGS ${header} first_comment REGEX "^//" LIMIT_COUNT 1)
  if(first_comment MATCHES "^// Internal")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
