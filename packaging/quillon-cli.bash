# bash completion for quillon-cli: its commands, their fixed choices, and files otherwise.
_quillon_cli() {
    local cur prev words cword
    _init_completion || return

    if [[ $cword -eq 1 ]]; then
        # The commands as the program itself lists them, so that a new one appears at once.
        local commands
        commands=$("${words[0]}" --help 2>/dev/null | awk '/^  [a-z]/ { print $1 }')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case ${words[1]},$prev in
        update,--option)
            COMPREPLY=($(compgen -W "both firmware configuration" -- "$cur"))
            return ;;
        ede,--encoding)
            COMPREPLY=($(compgen -W "utf-8 windows-1252" -- "$cur"))
            return ;;
        csv,csv)
            COMPREPLY=($(compgen -W "export import" -- "$cur"))
            return ;;
    esac
    if [[ ${words[1]} == csv && $cword -eq 4 ]]; then
        COMPREPLY=($(compgen -W "hart bacnet" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local options=""
        case ${words[1]} in
            update) options="--option --no-read-back" ;;
            ede) options="--full-layout --encoding" ;;
            lint | map | decode) options="--json" ;;
            report) options="--html" ;;
            scan) options="--devices --port" ;;
            discover) options="--target --wait-ms" ;;
            checkout) options="--json --write-test --timeout-ms" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir
}
complete -F _quillon_cli quillon-cli
