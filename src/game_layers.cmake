# The game folders as layers. rookshot_game_layer(<target> FOLDERS <dir>...
# USES <layer>...) links the target on the layers below it, and its build
# fails when a file of its folders includes a game folder that is neither its
# own nor one of a layer it uses (directly or through them). The layering is
# then stated once, by the links, and a back-edge cannot creep in. It fails
# too on an include of the engine's host face or insides: a game folder sees
# platform/*.h alone, never platform/host/ (main's, the backends', the
# tests') nor any other folder under platform/.
#
# Run as a script (cmake -P) it does that check: FOLDERS and ALLOWED as
# ','-separated lists, SOURCE_DIR the src folder, STAMP the file it touches.

set(ROOKSHOT_GAME_FOLDERS game gameplay frontend audio ads store legacy app content)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  string(REPLACE "," ";" FOLDERS "${FOLDERS}")
  string(REPLACE "," ";" ALLOWED "${ALLOWED}")
  set(bad "")
  set(host "")
  foreach(folder IN LISTS FOLDERS)
    file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][A-Za-z_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"<]*[\"<]([A-Za-z_]+)/.*$" "\\1" used "${line}")
        file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
        if(used IN_LIST ROOKSHOT_GAME_FOLDERS AND NOT used IN_LIST ALLOWED)
          string(APPEND bad "  ${where}: ${line}\n")
        elseif(used STREQUAL "platform" AND line MATCHES "[\"<]platform/[^\">]*/")
          string(APPEND host "  ${where}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(bad)
    message(FATAL_ERROR "A game folder includes one above it or beside it (allowed: ${ALLOWED}):\n${bad}")
  endif()
  if(host)
    message(FATAL_ERROR "A game folder includes the engine's host face or insides (game code sees platform/*.h only):\n${host}")
  endif()
  file(TOUCH ${STAMP})
  return()
endif()

function(rookshot_game_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "FOLDERS;USES")
  set(allowed ${L_FOLDERS})
  foreach(below IN LISTS L_USES)
    get_target_property(below_allowed ${below} ROOKSHOT_LAYER_ALLOWED)
    list(APPEND allowed ${below_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(TARGET ${target} PROPERTY ROOKSHOT_LAYER_ALLOWED ${allowed})

  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${L_USES})
  else()
    target_link_libraries(${target} PUBLIC ${L_USES})
    # Their log lines are the game's: in the log file, on the terminal only
    # with --verbose (platform/log.h).
    target_compile_definitions(${target} PRIVATE ROOKSHOT_GAME_COMPONENT)
  endif()

  # The folders are src/'s, wherever the call is made from (legacy/ calls
  # it from its own CMakeLists.txt).
  set(src ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(files "")
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB folder_files CONFIGURE_DEPENDS ${src}/${folder}/*.h ${src}/${folder}/*.cpp)
    list(APPEND files ${folder_files})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layer)
  # Commas, so each list stays one argument of the command.
  string(REPLACE ";" "," folders_arg "${L_FOLDERS}")
  string(REPLACE ";" "," allowed_arg "${allowed}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDERS=${folders_arg} -DALLOWED=${allowed_arg}
            -DSOURCE_DIR=${src} -DSTAMP=${stamp} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Checking the includes of ${folders_arg}"
    VERBATIM)
  add_custom_target(${target}_layer DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layer)
endfunction()
