"""What the Python checks share: one line a check, a count, and the exit status."""
import sys

reussis = echecs = 0


def verifie(nom, condition, detail=''):
    global reussis, echecs
    if condition:
        reussis += 1
        print('ok   ' + nom)
    else:
        echecs += 1
        print('FAIL ' + nom + (': ' + str(detail) if detail else ''))
    return bool(condition)


def termine():
    print('%d passed, %d failed' % (reussis, echecs))
    sys.exit(1 if echecs or not reussis else 0)
