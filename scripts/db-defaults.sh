# Sourced by the scripts: exports every HANEUL_DB_* setting, taking the value of
# scripts/db.defaults for each one the caller left unset.
while IFS='=' read -r key value; do
  [[ "$key" =~ ^HANEUL_DB_[A-Z]+$ ]] || continue
  if [ -z "${!key:-}" ]; then export "$key=$value"; else export "${key?}"; fi
done <"$(dirname "${BASH_SOURCE[0]}")/db.defaults"
