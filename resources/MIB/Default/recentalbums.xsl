<?xml version="1.0" encoding="UTF-8"?>
<!-- The albums added last, newest first, with their covers. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="charts.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/recent">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_047"/>
      <xsl:with-param name="body">
        <xsl:apply-templates select="page-navigation"/>
        <div class="albums">
          <xsl:for-each select="recent-albums/album">
            <a class="album command" href="{concat('tavrin-cmd:ShowAlbumLink?a=', @album-id)}">
              <xsl:call-template name="picture">
                <xsl:with-param name="path" select="@picture"/>
                <xsl:with-param name="class" select="'cover'"/>
              </xsl:call-template>
              <span><xsl:value-of select="@title"/></span>
              <span class="unavailable"><xsl:value-of select="@artist"/></span>
              <span class="unavailable"><xsl:value-of select="@added"/></span>
            </a>
          </xsl:for-each>
        </div>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
