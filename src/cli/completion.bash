# bash completion for shukei and shukei-gui: subcommands, their options, option values and
# folders. Installed once under each program's name, so bash-completion finds it for either.

# The subcommands, and the options each takes. A new subcommand needs a word here and a line
# in _shukei_options; an option that takes a value ends in "=".
_shukei_commands="tally templates export summary"

_shukei_options() {
  case $1 in
    tally) echo "--report= --jobs= --help" ;;
    templates) echo "--classes= --pattern= --help" ;;
    export) echo "--jobs= --help" ;;
    summary) echo "--questions= --previous= --title= --open --jobs= --help" ;;
  esac
}

# Prints the survey folder given so far after the subcommand at word $1, or "." (the
# default), for the options that name a file in it.
_shukei_folder() {
  local i word
  for ((i = $1 + 1; i < cword; i++)); do
    word=${words[i]}
    case $word in
      --report | --classes | --pattern | --questions | --previous | --title | --jobs | -j) ((i++)) ;;
      -*) ;;
      *)
        printf '%s\n' "$word"
        return
        ;;
    esac
  done
  printf '.\n'
}

# Completes the names of the files in folder $1 (a leading ~ is the home folder; nothing of
# the line is evaluated).
_shukei_names_in() {
  local IFS=$'\n'
  local folder=${1/#\~/$HOME}
  COMPREPLY=($(cd -- "$folder" 2>/dev/null && compgen -f -- "$cur"))
}

_shukei() {
  local cur prev words cword split
  _init_completion -s || return

  local i at=0
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} != -* ]] && at=$i && break
  done
  if ((at == 0)); then
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$_shukei_commands" -- "$cur"))
    fi
    return
  fi

  case $prev in
    --report | --classes | --questions)
      _shukei_names_in "$(_shukei_folder "$at")"
      return
      ;;
    --previous)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --pattern | --title) return ;;
    --jobs | -j)
      COMPREPLY=($(compgen -W '0 1 2 4 8' -- "$cur"))
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_shukei_options "${words[at]}")" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir -d
}
complete -F _shukei shukei

_shukei_gui() {
  local cur prev words cword
  _init_completion || return
  case $prev in
    -platform | -style | -stylesheet | -qwindowgeometry | -qwindowtitle | -display) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
    return
  fi
  _filedir -d
}
complete -F _shukei_gui shukei-gui
