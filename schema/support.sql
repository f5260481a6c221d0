-- Support database shared by every distribution centre (SQL dialect 3,
-- default charset UTF8). Statements end with ";"; no procedure bodies.

-- Bank accounts of the business. The module copies the whole table to its
-- cache; posting uses CONTA, AGENCIA and NOME_BANCO.
create table contas_bancarias (
  ID integer not null,
  NOME_BANCO varchar(60) not null,
  NUMERO_BANCO varchar(5),
  AGENCIA varchar(20) not null,
  CONTA varchar(20) not null,
  TITULAR varchar(60),
  SALDO_INICIAL numeric(15,2) default 0,
  ATIVA varchar(3) default 'SIM' not null,
  constraint pk_contas_bancarias primary key (ID),
  constraint uq_contas_bancarias_conta unique (CONTA),
  constraint ck_contas_bancarias_ativa check (ATIVA in ('SIM', 'NÃO'))
);

-- Cost centres as a tree coded by levels: "2", "2.01", "2.01.01", ...
-- DEB_CRE and DESPESA are what posting proposes for an entry on that centre.
create table centro_custos (
  CODIGO varchar(30) not null,
  DESCRICAO varchar(60) not null,
  DEB_CRE varchar(7) not null,
  DESPESA varchar(3) not null,
  constraint pk_centro_custos primary key (CODIGO),
  constraint ck_centro_custos_deb_cre check (DEB_CRE in ('DÉBITO', 'CRÉDITO')),
  constraint ck_centro_custos_despesa check (DESPESA in ('SIM', 'NÃO', 'NT'))
);

-- One row of settings. RAIZ_CENTRO_CUSTO_MOVIMENTO is the code whose subtree
-- posting offers; MOVIMENTO_BANCARIO names the movement kind that needs a bank
-- account.
create table configuracoes (
  ID integer default 1 not null,
  NOME_EMPRESA varchar(60),
  RAIZ_CENTRO_CUSTO_MOVIMENTO varchar(30) not null,
  MOVIMENTO_BANCARIO varchar(40) not null,
  DIAS_FECHAMENTO_CAIXA integer default 30,
  constraint pk_configuracoes primary key (ID),
  constraint ck_configuracoes_uma_linha check (ID = 1)
);

-- Kinds of cash-book movement offered when posting.
create table tipos_movimento (
  ID integer not null,
  DESCRICAO varchar(40) not null,
  constraint pk_tipos_movimento primary key (ID),
  constraint uq_tipos_movimento_descricao unique (DESCRICAO)
);

-- Distribution centres and where each one's main database lives. DB is a
-- connection string: "host:/path/file.fdb" through a server, or a plain path
-- opened in-process.
create table centros_distribuicao (
  ID integer not null,
  NOME varchar(40) not null,
  DB varchar(255) not null,
  constraint pk_centros_distribuicao primary key (ID),
  constraint uq_centros_distribuicao_nome unique (NOME)
);
